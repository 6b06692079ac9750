-- Demo plant: two companies (their logos are loaded from logo_1.png and logo_2.png).
-- Every demo script can run again: rows already there are kept as they are, missing ones
-- are added.
INSERT INTO zenta_fis.empresa
    (codigo_empresa, razao_social, nome_fantasia, cnpj, inscricao_estadual, cidade, uf, sif, ativa)
VALUES
    (1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', '12.345.678/0001-90', '251.123.456',
     'Chapecó', 'SC', 1234, 1),
    (2, 'Carnes do Vale S.A.', 'Carnes do Vale', '98.765.432/0001-10', '10.987.654-3',
     'Rio Verde', 'GO', 4321, 1)
ON CONFLICT DO NOTHING;

UPDATE zenta.config_zenta SET nome_instalacao = 'Planta de demonstração'
 WHERE nome_instalacao IS NULL;
