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
        <translation>Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation>Mensaje de la cinta con %1 bytes cortado en %2.</translation>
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
</context>
<context>
    <name>zenta::TThreadLeitura</name>
    <message>
        <source>A comunicação com o CLP (Asuan) não está disponível nesta estação.</source>
        <translation>La comunicación con el PLC (Asuan) no está disponible en esta estación.</translation>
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
</context>
</TS>
