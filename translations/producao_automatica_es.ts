<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Exports</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>RegistrosPendentes</name>
    <message>
        <source>Registro não gravado (fila de pendentes cheia): %1</source>
        <translation>Registro no grabado (cola de pendientes llena): %1</translation>
    </message>
    <message>
        <source>Registro pendente recusado pelo banco: %1 - %2</source>
        <translation>Registro pendiente rechazado por la base de datos: %1 - %2</translation>
    </message>
    <message>
        <source>Registro não gravado (banco inacessível): %1</source>
        <translation>Registro no grabado (base de datos inaccesible): %1</translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Dispositivo desconocido.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>¡Póngase en contacto con el soporte técnico!</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! ¡Balanza no encontrada! ¡¡Verifique que la Balanza esté encendida y conectada a la Estación de Trabajo!!</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
</context>
<context>
    <name>zenta::EstacaoProducao</name>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serie</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Finalizando Processo</source>
        <translation>Finalizando Proceso</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="vanished">Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation type="vanished">Mensaje de la cinta con %1 bytes cortado en %2.</translation>
    </message>
    <message>
        <source>Falha ao atualizar a grade: %1</source>
        <translation>Error al actualizar la tabla: %1</translation>
    </message>
    <message>
        <source>Mensagem repetida sem resposta anterior: %1</source>
        <translation>Mensaje repetido sin respuesta anterior: %1</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraAplipack</name>
    <message>
        <source>Tempo de conexão esgotado.</source>
        <translation>Tiempo de conexión agotado.</translation>
    </message>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n mensaje de la cinta descartado al parar.</numerusform>
            <numerusform>%n mensajes de la cinta descartados al parar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Mensaje de la cinta %1 cortado: %2 bytes descartados.</translation>
    </message>
    <message>
        <source>Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.</source>
        <translation>Conexión con la cinta %1 perdida; nuevo intento cada %2 s.</translation>
    </message>
    <message>
        <source>Esteira %1 reconectada.</source>
        <translation>Cinta %1 reconectada.</translation>
    </message>
    <message>
        <source>Mensagem da esteira só com brancos ignorada.</source>
        <translation>Mensaje de la cinta solo con espacios ignorado.</translation>
    </message>
    <message>
        <source>Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2</source>
        <translation>Mensaje rechazado: Cola de mensajes de la cinta llena (%1): %2</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraTorfresma</name>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n mensaje de la cinta descartado al parar.</numerusform>
            <numerusform>%n mensajes de la cinta descartados al parar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation>Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Conexão anterior da esteira %1 fechada: substituída por %2.</source>
        <translation>Conexión anterior de la cinta %1 cerrada: sustituida por %2.</translation>
    </message>
    <message>
        <source>Esteira conectada: %1.</source>
        <translation>Cinta conectada: %1.</translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Mensaje de la cinta %1 cortado: %2 bytes descartados.</translation>
    </message>
    <message>
        <source>Esteira desconectada: %1.</source>
        <translation>Cinta desconectada: %1.</translation>
    </message>
    <message>
        <source>Fila de mensagens da esteira cheia (%1)</source>
        <translation>Cola de mensajes de la cinta llena (%1)</translation>
    </message>
    <message>
        <source>Mensagem recusada: %1: %2</source>
        <translation>Mensaje rechazado: %1: %2</translation>
    </message>
    <message>
        <source>Resposta não enviada, a conexão da mensagem já foi fechada: %1</source>
        <translation>Respuesta no enviada, la conexión del mensaje ya se cerró: %1</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>zenta::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Completa</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; no es un valor entero válido</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>No se pudo imprimir el informe en la impresora %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Lista de Inconsistencias de Contabilización</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Pág.: %1</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>No se pudo imprimir el informe en la impresora %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProducaoAutomatizada</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualizar Información</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de Errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener Automatización Asuan</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <source>Painel do Turno (F9)</source>
        <translation>Panel del Turno (F9)</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>zenta::TThreadLeitura</name>
    <message>
        <source>A comunicação com o CLP (Asuan) não está disponível nesta estação.</source>
        <translation type="vanished">La comunicación con el PLC (Asuan) no está disponible en esta estación.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Disponible - Esperando Respuesta del Servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando Respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando Proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando Respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo Peso...</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error en la Rutina de Pesaje Genérica. Error:</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Base de datos inaccesible - nuevo intento en unos instantes...</translation>
    </message>
    <message numerus="yes">
        <source>Banco de dados disponível novamente; %n registro(s) pendente(s) gravado(s).</source>
        <translation>
            <numerusform>Base de datos disponible de nuevo; %n registro pendiente grabado.</numerusform>
            <numerusform>Base de datos disponible de nuevo; %n registros pendientes grabados.</numerusform>
        </translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>¡ATENCIÓN! No hay balanzas configuradas. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Terminal sin puerto serie configurado. Por favor verifique.</translation>
    </message>
    <message>
        <source>Índice da lista de balanças fora dos limites (%1)</source>
        <translation>Índice de la lista de balanzas fuera de los límites (%1)</translation>
    </message>
    <message>
        <source>A balança padrão da estação não corresponde a uma porta serial da lista de balanças.</source>
        <translation>La balanza predeterminada de la estación no corresponde a un puerto serie de la lista de balanzas.</translation>
    </message>
    <message>
        <source>Caixa registrada sem etiqueta impressa (lote entrada %1): reimprimir a etiqueta</source>
        <translation>Caja registrada sin etiqueta impresa (lote de entrada %1): reimprimir la etiqueta</translation>
    </message>
    <message>
        <source>caixa %1 (pré-etiqueta %2)</source>
        <translation>caja %1 (pre-etiqueta %2)</translation>
    </message>
    <message>
        <source>e mais %1</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>Caixas registradas sem etiqueta impressa nas últimas 24 horas (%1): %2</source>
        <translation>Cajas registradas sin etiqueta impresa en las últimas 24 horas (%1): %2</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>No fue posible listar las cajas sin etiqueta impresa: </translation>
    </message>
</context>
<context>
    <name>zenta::VisualizadorRelatorio</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>zenta::report</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de Errores del PLC / ERP</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Descripción del Error</translation>
    </message>
    <message>
        <source>Impresso em</source>
        <translation>Impreso el</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>OrcamentoTempo</name>
    <message>
        <source>recepção</source>
        <translation>recepción</translation>
    </message>
    <message>
        <source>resolução</source>
        <translation>resolución</translation>
    </message>
    <message>
        <source>registro</source>
        <translation>registro</translation>
    </message>
    <message>
        <source>etiqueta</source>
        <translation>etiqueta</translation>
    </message>
    <message>
        <source>resposta</source>
        <translation>respuesta</translation>
    </message>
    <message>
        <source>%1 / caixa · p95 %2</source>
        <translation>%1 / caja · p95 %2</translation>
    </message>
    <message>
        <source> · takt %1 · folga %2 %</source>
        <translation> · takt %1 · holgura %2 %</translation>
    </message>
    <message>
        <source> · mais lenta: %1</source>
        <translation> · más lenta: %1</translation>
    </message>
    <message>
        <source>Tempo por caixa (últimas %1): mediana %2, p95 %3</source>
        <translation>Tiempo por caja (últimas %1): mediana %2, p95 %3</translation>
    </message>
    <message>
        <source>; takt %1</source>
        <translation>; takt %1</translation>
    </message>
</context>
<context>
    <name>Turnos</name>
    <message>
        <source>Dia inteiro</source>
        <translation>Día completo</translation>
    </message>
    <message>
        <source>Turno %1</source>
        <translation>Turno %1</translation>
    </message>
</context>
<context>
    <name>RelatorioTurno</name>
    <message>
        <source>Resumo</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Cajas registradas</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Cajas rechazadas</translation>
    </message>
    <message>
        <source>Amostras separadas</source>
        <translation>Muestras separadas</translation>
    </message>
    <message>
        <source>Etiquetas com falha</source>
        <translation>Etiquetas con fallo</translation>
    </message>
    <message>
        <source>Etiquetas não confirmadas</source>
        <translation>Etiquetas no confirmadas</translation>
    </message>
    <message>
        <source>Quedas do banco de dados</source>
        <translation>Caídas de la base de datos</translation>
    </message>
    <message>
        <source>Registradas</source>
        <translation>Registradas</translation>
    </message>
    <message>
        <source>Recusadas</source>
        <translation>Rechazadas</translation>
    </message>
    <message>
        <source>Caixas por hora</source>
        <translation>Cajas por hora</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Rechazos por código</translation>
    </message>
    <message>
        <source>Nenhuma caixa recusada.</source>
        <translation>Ninguna caja rechazada.</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Pesos (kg)</source>
        <translation>Pesos (kg)</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Cajas</translation>
    </message>
    <message>
        <source>Peso total</source>
        <translation>Peso total</translation>
    </message>
    <message>
        <source>Menor / maior</source>
        <translation>Menor / mayor</translation>
    </message>
    <message>
        <source>Limites do item</source>
        <translation>Límites del ítem</translation>
    </message>
    <message>
        <source>Peso padrão: caixas</source>
        <translation>Peso estándar: cajas</translation>
    </message>
    <message>
        <source>Doação total</source>
        <translation>Regalo total</translation>
    </message>
    <message>
        <source>Doação média</source>
        <translation>Regalo medio</translation>
    </message>
    <message>
        <source>Doação</source>
        <translation>Regalo</translation>
    </message>
    <message>
        <source>Banco inacessível</source>
        <translation>Base de datos inaccesible</translation>
    </message>
    <message>
        <source>Outras falhas</source>
        <translation>Otros fallos</translation>
    </message>
    <message>
        <source>Peso das caixas registradas por produto</source>
        <translation>Peso de las cajas registradas por producto</translation>
    </message>
    <message>
        <source>Relatório do Turno</source>
        <translation>Informe del Turno</translation>
    </message>
    <message>
        <source>Linha:</source>
        <translation>Línea:</translation>
    </message>
    <message>
        <source>Data de Produção:</source>
        <translation>Fecha de Producción:</translation>
    </message>
    <message>
        <source>Turno:</source>
        <translation>Turno:</translation>
    </message>
    <message>
        <source>Impresso em</source>
        <translation>Impreso el</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>zenta::TF_PainelTurno</name>
    <message>
        <source>Painel do Turno - %1</source>
        <translation>Panel del Turno - %1</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>%1 · %2 · atualizado às %3</source>
        <translation>%1 · %2 · actualizado a las %3</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Base de datos inaccesible - nuevo intento en unos instantes...</translation>
    </message>
</context>
</TS>
